; wide: a store, an increment by more than a byte and a load at local 299,
; a long at 400; and a class whose wide index is past maxLocals.
.class public Wide
.super java/lang/Object

.method public static locals()I
    .limit stack 4
    .limit locals 402
    sipush 4321
    istore 299
    iinc 299 1000
    iinc 299 -2
    ldc2_w 7000000000
    lstore 400
    iload 299
    i2l
    lload 400
    ladd
    l2i
    ireturn
.end method
