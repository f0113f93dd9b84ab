; Branches that land inside a fused run (on its second load) must run the
; original instructions from there.
.class public FusedEntry
.super java/lang/Object

; returns 1 when a < b, else 0; the first test jumps straight to the second
; load of the run "iload_0 iload_1 if_icmplt" with a on the stack already.
.method public static midRun(II)I
    .limit stack 3
    .limit locals 2
    iload_0
    goto Second
    iload_0
Second:
    iload_1
    if_icmplt Less
    iconst_0
    ireturn
Less:
    iconst_1
    ireturn
.end method

; x = a + b with a branch into the middle (after the first load).
.method public static midAdd(II)I
    .limit stack 3
    .limit locals 3
    iload_0
    goto Mid
    iload_0
Mid:
    iload_1
    iadd
    istore_2
    iload_2
    ireturn
.end method

; x ^ (x << 13) with a branch to the shift count of the run
; "lload_3 bipush 13 lshl lxor lstore_3" and one to its lxor.
.method public static midLongRun(JI)J
    .limit stack 6
    .limit locals 5
    lload_0
    lstore_3
    iload_2
    ifeq Plain
    iload_2
    iconst_1
    if_icmpeq ToXor
    lload_3
    lload_3
    goto Count
    lload_3
Count:
    bipush 13
    lshl
    goto Xor
ToXor:
    lload_3
    lload_3
    bipush 13
    lshl
    goto Xor
Plain:
    lload_3
    lload_3
    bipush 13
    lshl
Xor:
    lxor
    lstore_3
    lload_3
    lreturn
.end method
