; The HUD's geometry and redraw flags, short names only: the int and the
; boolean of one letter share it (and an instance flag, too).
.class public bd
.super java/lang/Object

.field public static a I
.field public static b I
.field public static c I
.field public static d I
.field public static a Z
.field public static b Z
.field public static c Z
.field public static q Z
; the HUD object and its HP (d) and SP (e) redraw flags
.field public static a Lbd;
.field public d Z
.field public e Z

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
