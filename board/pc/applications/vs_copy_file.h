/**
 * @file vs_copy_file.h
 * The whole-file copy that makes the working copy of the project package.
 */
#pragma once

/** Copy src whole to dst. dst is created or emptied first, then src is opened for reading and writing.
 * 0; -1 either file cannot be opened (both are closed again, and an emptied dst stays empty); -2 no buffer
 * for the data; -4 the data could not be read or written completely. */
int _vs_copy_hmi_file(const char *src, const char *dst);
