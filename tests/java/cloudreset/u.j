; The world: mode a:I, player a:Lb;, the world object a:Lu;, the match
; phase c:B; k() (4) and a(I) (5, keeps its argument).
.class public u
.super java/lang/Object
.field public static a I
.field public static a Lb;
.field public static a Lu;
.field public static c B
.field public static lastArg I
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
.method public k()V
    .limit stack 2
    .limit locals 1
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 4
    iadd
    putstatic Trace/seq I
    return
.end method
.method public a(I)V
    .limit stack 2
    .limit locals 2
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 5
    iadd
    putstatic Trace/seq I
    iload_1
    putstatic u/lastArg I
    return
.end method
