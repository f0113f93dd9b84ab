; Instructions outside the supported integer subset, reached and not reached.
.class public Unsupported
.super java/lang/Object

.method public static floatAdd()I
    .limit stack 2
    .limit locals 0
    iconst_1
    pop
    fconst_1
    fconst_2
    fadd
    f2i
    ireturn
.end method


; The float instruction sits behind a branch that is never taken.
.method public static skipsFloat()I
    .limit stack 2
    .limit locals 0
    goto Done
    fconst_0
    f2i
    ireturn
Done:
    bipush 9
    ireturn
.end method
