; The game's text table: an entry count and one byte[] per entry, under
; the same short name "a" (obfuscated class files overload field names by
; type, which Java source cannot).
.class public e
.super java/lang/Object

.field public a S
.field public a [Ljava/lang/Object;

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
