; The record-store cache: a hashtable the reset empties.
.class public com/pqm/io/XFile
.super java/lang/Object
.field public static store Ljava/util/Hashtable;
.method public <init>()V
    aload_0
    invokespecial java/lang/Object/<init>()V
    return
.end method
