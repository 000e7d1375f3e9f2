/**
 * @file aplayer_dec.h
 * The decoder registry of the audio player: each decoder recognises its format and reads PCM through the
 * input-port operations, so it works alike on files and package resources.
 */
#pragma once

#include "components/utilities/aplayer/qel_aplayer.h"

typedef struct aplayer_dec aplayer_dec_t;

typedef struct {
    /** 0 when the decoder recognises the source and has filled the record, else a negative code. */
    int (*info)(aplayer_dec_t *dec, void *handle, aplayer_info_t *info);
    /** Bytes of PCM placed in buf (at most len); 0 at the end of the data. */
    int (*read)(aplayer_dec_t *dec, void *handle, void *buf, u32 len);
    /** To an absolute byte position of the source: 0 or a negative code. */
    int (*seek)(aplayer_dec_t *dec, void *handle, u32 pos);
} aplayer_dec_ops_t;

/** A registry node. */
struct aplayer_dec {
    const aplayer_dec_ops_t *ops;
    aplayer_dec_t *next;
};

/** What a decoder registers with. */
typedef struct {
    const aplayer_dec_ops_t *ops;
} aplayer_dec_desc_t;

/** Empty the registry. 0. */
int aplayer_dec_init(void);
/** Put the node at the front with the description's operations. -1 when either is null or the node is
 * registered already. */
int aplayer_dec_register(aplayer_dec_t *dec, const aplayer_dec_desc_t *desc);
/** 0 when removed, -1 when not registered. */
int aplayer_dec_unregister(aplayer_dec_t *dec);
/** The first decoder, front to back, whose info accepts the source; null when none (or no handle). */
aplayer_dec_t *aplayer_dec_probe(void *handle);

/** Register the WAV decoder: PCM passed through as it is. */
int aplayer_dec_wav_register(void);
/** Zero the MP3 context and register the MP3 decoder. */
int aplayer_dec_mp3_register(void);
