; Game state reset calls: c() (1), b(B) (2, keeps its argument), a() (3);
; c() throws when boom is set.
.class public ak
.super java/lang/Object
.field public static lastB I
.field public static boom Z
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
.method public static c()V
    .limit stack 3
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 1
    iadd
    putstatic Trace/seq I
    getstatic ak/boom Z
    ifeq Done
    new java/lang/RuntimeException
    dup
    invokespecial java/lang/RuntimeException/<init>()V
    athrow
Done:
    return
.end method
.method public static b(B)V
    .limit stack 2
    .limit locals 1
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 2
    iadd
    putstatic Trace/seq I
    iload_0
    putstatic ak/lastB I
    return
.end method
.method public static a()V
    .limit stack 2
    getstatic Trace/seq I
    bipush 16
    imul
    bipush 3
    iadd
    putstatic Trace/seq I
    return
.end method
