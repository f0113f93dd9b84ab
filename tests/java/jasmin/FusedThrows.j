; Fused runs throw where their last instruction would: each handler covers
; only the element load, the element store or the getfield, so an exception
; reported at the head of the run would escape instead.
.class public FusedThrows
.super java/lang/Object
.field public x I

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method

; a[i], or -1 out of bounds, -2 for a null array
.method public static elem([II)I
    .limit stack 2
    .limit locals 2
    aload_0
    iload_1
Load:
    iaload
Loaded:
    ireturn
Bounds:
    pop
    iconst_m1
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/ArrayIndexOutOfBoundsException from Load to Loaded using Bounds
.catch java/lang/NullPointerException from Load to Loaded using Null
.end method

; a[i] = 5 and returns a[i], or -1 out of bounds, -2 for a null array
.method public static store([BI)I
    .limit stack 3
    .limit locals 2
    aload_0
    iload_1
    iconst_5
Store:
    bastore
Stored:
    aload_0
    iload_1
    baload
    ireturn
Bounds:
    pop
    iconst_m1
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/ArrayIndexOutOfBoundsException from Store to Stored using Bounds
.catch java/lang/NullPointerException from Store to Stored using Null
.end method

; o.x, or -2 for a null object
.method public static field(LFusedThrows;)I
    .limit stack 1
    .limit locals 1
    aload_0
Get:
    getfield FusedThrows/x I
Got:
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/NullPointerException from Get to Got using Null
.end method

; o.x += 1 through dup and getfield; -2 for a null object
.method public static bump(LFusedThrows;)I
    .limit stack 3
    .limit locals 1
    aload_0
Dup:
    dup
Get:
    getfield FusedThrows/x I
Got:
    iconst_1
    iadd
    putfield FusedThrows/x I
    aload_0
    getfield FusedThrows/x I
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/NullPointerException from Get to Got using Null
.end method

; 1 when i < a.length, else 0; -2 for a null array
.method public static below(I[I)I
    .limit stack 2
    .limit locals 2
    iload_0
    aload_1
Len:
    arraylength
    if_icmplt Less
Compared:
    iconst_0
    ireturn
Less:
    iconst_1
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/NullPointerException from Len to Compared using Null
.end method

; a[i + 1] and a[i - j], or -1 out of bounds, -2 for a null array: the
; handlers cover only the element loads of these decoded runs.
.method public static elemNext([II)I
    .limit stack 3
    .limit locals 2
    aload_0
    iload_1
    iconst_1
    iadd
Load:
    iaload
Loaded:
    ireturn
Bounds:
    pop
    iconst_m1
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/ArrayIndexOutOfBoundsException from Load to Loaded using Bounds
.catch java/lang/NullPointerException from Load to Loaded using Null
.end method

.method public static elemBack([III)I
    .limit stack 3
    .limit locals 3
    aload_0
    iload_1
    iload_2
    isub
Load:
    iaload
Loaded:
    ireturn
Bounds:
    pop
    iconst_m1
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/ArrayIndexOutOfBoundsException from Load to Loaded using Bounds
.catch java/lang/NullPointerException from Load to Loaded using Null
.end method

; 1 when a[i] > v, else 0; -1 out of bounds, -2 for a null array: the
; handlers cover only the element load of the decoded compare.
.method public static elemAbove([III)I
    .limit stack 3
    .limit locals 3
    aload_0
    iload_1
Load:
    iaload
Loaded:
    iload_2
    if_icmpgt Above
    iconst_0
    ireturn
Above:
    iconst_1
    ireturn
Bounds:
    pop
    iconst_m1
    ireturn
Null:
    pop
    bipush -2
    ireturn
.catch java/lang/ArrayIndexOutOfBoundsException from Load to Loaded using Bounds
.catch java/lang/NullPointerException from Load to Loaded using Null
.end method

; r = a % b stored, then b / r pushed: -3 when b is zero, -4 when r is,
; caught by handlers that cover only the divides
.method public static rem(II)I
    .limit stack 3
    .limit locals 3
    iload_0
    iload_1
Rem:
    irem
Remmed:
    istore_2
    iload_1
    iload_2
Div:
    idiv
Divided:
    ireturn
Zero:
    pop
    bipush -3
    ireturn
Zero2:
    pop
    bipush -4
    ireturn
.catch java/lang/ArithmeticException from Rem to Remmed using Zero
.catch java/lang/ArithmeticException from Div to Divided using Zero2
.end method

; s = a + b % c with the long a pushed first: -3 when c is zero
.method public static lrem(JJJ)J
    .limit stack 6
    .limit locals 6
    lload_0
    lload_2
    lload 4
Rem:
    lrem
Remmed:
    ladd
    lreturn
Zero:
    pop
    ldc2_w -3
    lreturn
.catch java/lang/ArithmeticException from Rem to Remmed using Zero
.end method

; d[i + 1] = s[j], then 0: -1 when the source fails (checked first), -2 when
; the destination does
.method public static copy([I[III)I
    .limit stack 4
    .limit locals 4
    aload_0
    iload_2
    iconst_1
    iadd
    aload_1
    iload_3
Load:
    iaload
Loaded:
    iastore
Stored:
    iconst_0
    ireturn
Src:
    pop
    iconst_m1
    ireturn
Dst:
    pop
    bipush -2
    ireturn
.catch java/lang/RuntimeException from Load to Loaded using Src
.catch java/lang/RuntimeException from Loaded to Stored using Dst
.end method

; s + x[i] * y[j], or s plus 1000 (x null), 2000 (x bounds), 3000 (y null)
; or 4000 (y bounds): each element checked at its own iaload, s untouched
.method public static dot([I[IIII)I
    .limit stack 4
    .limit locals 5
    iload 4
    aload_0
    iload_2
First:
    iaload
FirstDone:
    aload_1
    iload_3
Second:
    iaload
SecondDone:
    imul
    iadd
    istore 4
    iload 4
    ireturn
XNull:
    pop
    iload 4
    sipush 1000
    iadd
    ireturn
XBounds:
    pop
    iload 4
    sipush 2000
    iadd
    ireturn
YNull:
    pop
    iload 4
    sipush 3000
    iadd
    ireturn
YBounds:
    pop
    iload 4
    sipush 4000
    iadd
    ireturn
.catch java/lang/NullPointerException from First to FirstDone using XNull
.catch java/lang/ArrayIndexOutOfBoundsException from First to FirstDone using XBounds
.catch java/lang/NullPointerException from Second to SecondDone using YNull
.catch java/lang/ArrayIndexOutOfBoundsException from Second to SecondDone using YBounds
.end method
