; The game's world state: skill set (a:B), current map number and object
; (h:I, a:Lah;), the quick-item holder (a:Lci;, or var_ci_a in builds with
; long names) and the map scroll origin (b, d).
.class public u
.super java/lang/Object

.field public static a B
.field public static a Lah;
.field public static a Lci;
.field public static var_ci_a Lci;
.field public static b I
.field public static d I
.field public static h I

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
