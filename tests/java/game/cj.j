; The game's settings: option 0 a level (b:B), options 1, 2 and 4 switches
; (b:Z, c:Z, d:Z), option 3 one of four values (a:B), and the settings
; object a:Lcj; that saves them.
.class public cj
.super java/lang/Object

.field public static b B
.field public static b Z
.field public static c Z
.field public static a B
.field public static d Z
.field public static a Lcj;

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method

.method public a(B)V
    .limit stack 2
    .limit locals 2
    ldc "cj.a"
    iload_1
    invokestatic hk/add(Ljava/lang/String;I)V
    return
.end method

.method public j()V
    .limit stack 1
    .limit locals 1
    ldc "cj.j"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method
