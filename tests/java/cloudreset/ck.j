; An open menu: a(Z) (6, keeps its argument).
.class public ck
.super java/lang/Object
.field public static a Lck;
.field public static lastZ I
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
.method public a(Z)V
    .limit stack 2
    .limit locals 2
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 6
    iadd
    putstatic Trace/seq I
    iload_1
    putstatic ck/lastZ I
    return
.end method
