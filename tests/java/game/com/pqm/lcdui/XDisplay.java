package com.pqm.lcdui;

public class XDisplay {
    public static int width, height2;
}
