#pragma once

// Frees one file-cache key when the scope ends, however it ends, as FreeFileCacheKey does:
// queued loads cancelled, converted objects released, entries freed. Nothing without a file cache.
class clScopedFileCacheFree {
public:
    explicit clScopedFileCacheFree(int key) : m_key(key) {}
    ~clScopedFileCacheFree();
    clScopedFileCacheFree(clScopedFileCacheFree const&) = delete;
    clScopedFileCacheFree& operator=(clScopedFileCacheFree const&) = delete;

    int key() const { return m_key; }

private:
    int m_key;
};
