/* A library with one thread-local block of 24 bytes: loaded with dlopen, its block is allocated
 * on the heap on each thread's first access (tests/sanitizer/dynamic_tls_probe.c). */
char* probe_block_address(void);

static __thread char probe_block[24];

char* probe_block_address(void) {
    return probe_block;
}
