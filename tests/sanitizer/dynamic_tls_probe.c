/* Loads a library with a thread-local block (dynamic_tls_module.c), sees that the block glibc
 * allocates for it on the main thread's first access lies 16 bytes past a page start, as the heap
 * puts such a block now and then, and exits normally: the leak check at exit must come through
 * (cmake/leak_check_defaults.cpp). Exits 3 when the block could not be placed so: the case was not
 * set up. Run with the allocator's quarantine off, so that a freed chunk is the next one handed
 * out. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

enum {
    BLOCK_BYTES = 24,     /* the module's block */
    PAGE_OFFSET = 16,     /* where the checker's runtime misreads a block */
    PAGE_BYTES = 4096,
    PLACED_CHUNKS = 16,   /* more than the loader allocates of that size before the block */
    MAX_CHUNKS = 200000,
};

typedef char* (*BlockAddress)(void);

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <library of dynamic_tls_module.c>\n", argv[0]);
        return 2;
    }
    void* const library = dlopen(argv[1], RTLD_NOW);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    BlockAddress const blockAddress = (BlockAddress)dlsym(library, "probe_block_address");
    if (blockAddress == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }

    /* Chunks of the block's size until enough lie at the offset; those are freed last, so the
     * loader's allocations of that size take them first. */
    void** const kept = malloc(MAX_CHUNKS * sizeof *kept);
    void* placed[PLACED_CHUNKS];
    int keptCount = 0;
    int placedCount = 0;
    while (placedCount < PLACED_CHUNKS && keptCount < MAX_CHUNKS) {
        void* const chunk = malloc(BLOCK_BYTES);
        if ((uintptr_t)chunk % PAGE_BYTES == PAGE_OFFSET) {
            placed[placedCount++] = chunk;
        } else {
            kept[keptCount++] = chunk;
        }
    }
    for (int i = 0; i < placedCount; ++i) {
        free(placed[i]);
    }
    char* const block = blockAddress();
    block[0] = 1;
    for (int i = 0; i < keptCount; ++i) {
        free(kept[i]);
    }
    free(kept);

    unsigned long const offset = (unsigned long)((uintptr_t)block % PAGE_BYTES);
    if (offset != PAGE_OFFSET) {
        fprintf(stderr, "the thread-local block lies %lu bytes into its page, not %d: the case is not set up\n",
                offset, PAGE_OFFSET);
        return 3;
    }
    printf("the thread-local block lies %d bytes into its page\n", PAGE_OFFSET);
    return 0;
}
