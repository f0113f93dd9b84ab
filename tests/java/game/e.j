; The game's text table: an entry count and one byte[] per entry, under
; the same short name "a" (obfuscated class files overload field names by
; type, which Java source cannot); a(I) gives entry n.
.class public e
.super java/lang/Object

.field public a S
.field public a [Ljava/lang/Object;

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method

.method public a(I)[B
    .limit stack 2
    .limit locals 2
    aload_0
    getfield e/a [Ljava/lang/Object;
    iload_1
    aaload
    checkcast [B
    areturn
.end method
