; The options screen, a menu. The host replaces the constructor, a(II)Z,
; a(II)V and b(II)V: their bodies only say that they ran. The rest is the
; game's own: navigation b(II)Z and fallback c(II)Z answer what hk.nav and
; hk.fallback say, and the drawing helpers log their arguments (flags as
; 0/1) and keep the Graphics they were given in hk.g.
.class public l
.super g

.field public a Z

.method public <init>(Lg;Z)V
    .limit stack 3
    .limit locals 3
    aload_0
    aload_1
    iconst_5
    invokespecial g/<init>(Lg;B)V
    ldc "l.<init>:bytecode"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

.method public a(II)Z
    .limit stack 1
    .limit locals 3
    ldc "l.a(II)Z:bytecode"
    invokestatic hk/add(Ljava/lang/String;)V
    iconst_0
    ireturn
.end method

.method public a(II)V
    .limit stack 1
    .limit locals 3
    ldc "l.a(II)V:bytecode"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

.method public b(II)V
    .limit stack 1
    .limit locals 3
    ldc "l.b(II)V:bytecode"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

.method public b(II)Z
    .limit stack 3
    .limit locals 3
    ldc "l.b"
    iload_1
    iload_2
    invokestatic hk/add(Ljava/lang/String;II)V
    getstatic hk/nav Z
    ireturn
.end method

.method public c(II)Z
    .limit stack 3
    .limit locals 3
    ldc "l.c"
    iload_1
    iload_2
    invokestatic hk/add(Ljava/lang/String;II)V
    getstatic hk/fallback Z
    ireturn
.end method

.method public a()V
    .limit stack 1
    .limit locals 1
    ldc "l.a()"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

.method public a(Ljavax/microedition/lcdui/Graphics;)V
    .limit stack 1
    .limit locals 2
    aload_1
    putstatic hk/g Ljavax/microedition/lcdui/Graphics;
    ldc "l.background"
    invokestatic hk/add(Ljava/lang/String;)V
    return
.end method

.method public b(Ljavax/microedition/lcdui/Graphics;IIIIZ)V
    .limit stack 6
    .limit locals 7
    aload_1
    putstatic hk/g Ljavax/microedition/lcdui/Graphics;
    ldc "l.cursor"
    iload_2
    iload_3
    iload 4
    iload 5
    iload 6
    invokestatic hk/add(Ljava/lang/String;IIIII)V
    return
.end method

.method public b(Ljavax/microedition/lcdui/Graphics;IIZ)V
    .limit stack 4
    .limit locals 5
    aload_1
    putstatic hk/g Ljavax/microedition/lcdui/Graphics;
    ldc "l.switch"
    iload_2
    iload_3
    iload 4
    invokestatic hk/add(Ljava/lang/String;III)V
    return
.end method

.method public e(Ljavax/microedition/lcdui/Graphics;III)V
    .limit stack 4
    .limit locals 5
    aload_1
    putstatic hk/g Ljavax/microedition/lcdui/Graphics;
    ldc "l.level"
    iload_2
    iload_3
    iload 4
    invokestatic hk/add(Ljava/lang/String;III)V
    return
.end method
