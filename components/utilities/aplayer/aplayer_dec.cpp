// The decoder registry of the audio player.
#include "components/utilities/aplayer/aplayer_dec.h"

// Keeps the decoders in a linked list of nodes that belong to the callers, so registering
// allocates nothing and a node must outlive its registration. New nodes go to the front, so the
// probe asks the decoder registered last first.
static struct {
    aplayer_dec_t *head;
} s_dec;

int aplayer_dec_init(void)
{
    s_dec.head = nullptr;
    return 0;
}

static bool _dec_listed(const aplayer_dec_t *dec)
{
    for (const aplayer_dec_t *d = s_dec.head; d != nullptr; d = d->next) {
        if (d == dec) {
            return true;
        }
    }
    return false;
}

int aplayer_dec_register(aplayer_dec_t *dec, const aplayer_dec_desc_t *desc)
{
    if (dec == nullptr || desc == nullptr || _dec_listed(dec)) {
        return -1;
    }
    dec->ops = desc->ops;
    dec->next = s_dec.head;
    s_dec.head = dec;
    return 0;
}

int aplayer_dec_unregister(aplayer_dec_t *dec)
{
    // Walks the links, not the nodes, so removing the head needs no special case.
    for (aplayer_dec_t **link = &s_dec.head; *link != nullptr; link = &(*link)->next) {
        if (*link == dec) {
            *link = dec->next;
            dec->next = nullptr;
            return 0;
        }
    }
    return -1;
}

aplayer_dec_t *aplayer_dec_probe(void *handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    for (aplayer_dec_t *d = s_dec.head; d != nullptr; d = d->next) {
        // Zeroed anew for each decoder, so what a refusing one wrote does not reach the next.
        aplayer_info_t scratch{};
        if (d->ops != nullptr && d->ops->info != nullptr && d->ops->info(d, handle, &scratch) == 0) {
            return d;
        }
    }
    return nullptr;
}
