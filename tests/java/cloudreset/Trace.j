; The order in which the reset calls the game: each call appends its
; number as one hex digit.
.class public Trace
.super java/lang/Object
.field public static seq I
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
