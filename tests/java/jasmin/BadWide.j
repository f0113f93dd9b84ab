; A wide load of a local past maxLocals: refused at load.
.class public BadWide
.super java/lang/Object

.method public static f()I
    .limit stack 1
    .limit locals 10
    iload 299
    ireturn
.end method
