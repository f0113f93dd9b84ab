; The HUD: the reload flag q, the instance and its redraw flag g.
.class public bd
.super java/lang/Object
.field public static q Z
.field public static a I
.field public static a Lbd;
.field public g Z
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
