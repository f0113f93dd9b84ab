; Subroutines as compilers for old targets emit them for finally blocks:
; one called twice, one inside another, one called in a loop (written as
; jsr_w, which Jasmin shortens to jsr when the offset fits), a
; wide ret, and a ret whose local holds no return address.
.class public Jsr
.super java/lang/Object

; 10 + sub (adds 5) twice = 20
.method public static twice()I
    .limit stack 2
    .limit locals 2
    bipush 10
    istore_1
    jsr Add5
    jsr Add5
    iload_1
    ireturn
Add5:
    astore_0
    iinc 1 5
    ret 0
.end method

; the outer subroutine calls the inner one: (1 * 3 + 4) * 3 = 21
.method public static nested()I
    .limit stack 2
    .limit locals 3
    iconst_1
    istore_2
    jsr Outer
    iload_2
    ireturn
Outer:
    astore_0
    iload_2
    iconst_3
    imul
    istore_2
    jsr Inner
    iload_2
    iconst_3
    imul
    istore_2
    ret 0
Inner:
    astore_1
    iinc 2 4
    ret 1
.end method

; a subroutine called from a loop of 7: 7 * 6 = 42
.method public static inLoop()I
    .limit stack 2
    .limit locals 3
    iconst_0
    istore_1
    iconst_0
    istore_2
Loop:
    iload_2
    bipush 7
    if_icmpge Done
    jsr_w AddSix
    iinc 2 1
    goto Loop
Done:
    iload_1
    ireturn
AddSix:
    astore_0
    iinc 1 6
    ret 0
.end method

; the return address kept in local 300 (wide astore, wide ret)
.method public static wideRet()I
    .limit stack 2
    .limit locals 301
    jsr Sub
    bipush 77
    ireturn
Sub:
    astore 300
    ret 300
.end method
