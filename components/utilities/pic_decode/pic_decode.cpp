/**
 * @file pic_decode.cpp
 * The picture-decoder registry: a list of static entries, newest first, one per type. Entries are
 * published with release stores so that a decoding thread never sees a half-linked entry.
 */
#include "components/utilities/pic_decode/pic_decode.h"

#include <atomic>

// Registration puts a node at the front of a singly linked list after checking that its type is
// free. The two picture calls check their arguments, find the node by type and hand back its
// operation's result unchanged. Nothing here unlinks or copies a node, so an entered node must
// stay alive with its type unchanged.
static std::atomic<pic_decode_node_t *> s_pic_decode_head{nullptr};

static pic_decode_node_t *_pic_decode_find(u8 type)
{
    for (pic_decode_node_t *n = s_pic_decode_head.load(std::memory_order_acquire); n; n = n->next) {
        if (n->type == type) {
            return n;
        }
    }
    return nullptr;
}

static void _pic_decode_push(pic_decode_node_t *node)
{
    pic_decode_node_t *head = s_pic_decode_head.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads head with the current first node, so next has to be set again
        // before each try.
        node->next = head;
    } while (
        !s_pic_decode_head.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
}

int pic_decode_register(pic_decode_node_t *node)
{
    // Entering the same node twice is refused as well, since its type is found; a second push
    // could link the list into a loop.
    if (!node || !node->ops || node->type >= PIC_DECODE_TYPE_MAX || _pic_decode_find(node->type)) {
        return -1;
    }
    _pic_decode_push(node);
    return 0;
}

int pic_decode_get_info(u8 type, const void *data, u32 len, pic_decode_info_t *info)
{
    if (type >= PIC_DECODE_TYPE_MAX || !data || !info) {
        return -1;
    }
    pic_decode_node_t *n = _pic_decode_find(type);
    if (!n) {
        return -1;
    }
    return n->ops->get_info(data, len, info);
}

int pic_decode_image(u8 type, u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    if (type >= PIC_DECODE_TYPE_MAX || !data || !out) {
        return -1;
    }
    pic_decode_node_t *n = _pic_decode_find(type);
    if (!n) {
        return -1;
    }
    return n->ops->decode(fmt, data, len, out, out_size);
}
