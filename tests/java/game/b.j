; The player: HP a (of d), SP b (of e), honour rank b:B, state v:B. The
; host replaces a(I) and b(I); their bodies only say that they ran.
.class public b
.super java/lang/Object

.field public a I
.field public d I
.field public b I
.field public e I
.field public v B
.field public b B

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method

.method public a(I)V
    .limit stack 1
    .limit locals 2
    ldc "b.a:bytecode"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

.method public b(I)V
    .limit stack 1
    .limit locals 2
    ldc "b.b:bytecode"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

; The player's state changes (6: dead); it leaves its own mark in v.
.method public f(B)V
    .limit stack 2
    .limit locals 2
    ldc "b.f"
    iload_1
    invokestatic hk/add(Ljava/lang/String;I)V
    aload_0
    bipush 9
    putfield b/v B
    return
.end method
