; What remains outside the instruction set: a test replaces the marker run
; (sipush 32343, pop, nop: 11 7E 57 57 00) by invokedynamic or by an
; undefined opcode before loading the class.
.class public Unsupported
.super java/lang/Object

.method public static marked()I
    .limit stack 2
    .limit locals 0
    iconst_1
    pop
    sipush 32343
    pop
    nop
    iconst_2
    ireturn
.end method

; The marker sits behind a branch that is never taken.
.method public static skipsMarker()I
    .limit stack 2
    .limit locals 0
    goto Done
    sipush 32343
    pop
    nop
Done:
    bipush 9
    ireturn
.end method
