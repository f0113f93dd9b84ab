; A ret through a local that holds an int: refused when the class loads.
.class public BadRet
.super java/lang/Object

.method public static badRet()I
    .limit stack 1
    .limit locals 1
    iconst_1
    istore_0
    ret 0
.end method
