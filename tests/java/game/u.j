; The game's world state: skill set (a:B), current map number and object
; (h:I, a:Lah;), the quick-item holder (a:Lci;, or var_ci_a in builds with
; long names), the map scroll origin (b, d), c and e (leaving the options
; screen copies b and c into d and e), gold (f), honour points (g), the
; player (a:Lb;) and skill cooldowns (a:[I).
.class public u
.super java/lang/Object

.field public static a B
.field public static a Lah;
.field public static a Lci;
.field public static var_ci_a Lci;
.field public static b I
.field public static d I
.field public static h I
.field public static c I
.field public static e I
.field public static f I
.field public static g I
.field public static a Lb;
.field public static a [I

.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
