; Exception tables a compiler would not write: a catch-all first, handlers
; whose ranges overlap, and a handler inside its own range.
.class public OddHandlers
.super java/lang/Object

.method public static catchAllFirst()I
    .limit stack 2
    .limit locals 0
    .catch all from Start to End using Any
    .catch java/lang/ArithmeticException from Start to End using Arith
Start:
    iconst_1
    iconst_0
    idiv
    ireturn
End:
Any:
    pop
    bipush 11
    ireturn
Arith:
    pop
    bipush 22
    ireturn
.end method

; The handler is inside the range it covers: throwing again from it is
; caught by itself once the counter allows.
.method public static selfCovering()I
    .limit stack 3
    .limit locals 1
    .catch java/lang/RuntimeException from Start to End using Start
    iconst_0
    istore_0
    aconst_null
Start:
    pop
    iinc 0 1
    iload_0
    iconst_3
    if_icmpge End
    new java/lang/RuntimeException
    dup
    invokespecial java/lang/RuntimeException/<init>()V
    athrow
End:
    iload_0
    ireturn
.end method
