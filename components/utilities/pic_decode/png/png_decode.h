/**
 * @file png_decode.h
 * The PNG decoder (picture type 1): a thin layer over LodePNG that gives four bytes per pixel
 * (red, green, blue, alpha).
 */
#pragma once

/** Enter the PNG decoder under type 1; -1 when it is already registered. */
int png_decode_register(void);
