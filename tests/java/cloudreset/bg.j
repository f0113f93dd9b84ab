; The title screen: a()V (7) and a()Lbg; (8, returns inst); fields b:Lg;
; and l:B.
.class public bg
.super java/lang/Object
.field public static inst Lbg;
.field public b Lg;
.field public l B
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
.method public static a()V
    .limit stack 2
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 7
    iadd
    putstatic Trace/seq I
    return
.end method
.method public static a()Lbg;
    .limit stack 2
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 8
    iadd
    putstatic Trace/seq I
    getstatic bg/inst Lbg;
    areturn
.end method
