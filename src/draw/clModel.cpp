/*
 * Gives each model handle a borrowed view of a buffer kept in one static pool: the constructor
 * acquires the path's entry and copies its pointer, size and root, and the destructor hands the
 * pointer back.
 */
#include "draw/clModel.h"

clFilePool clModel::sm_pool(clModelFileCheck::CheckModel);

clModel::clModel(char const* path) {
    int const index = sm_pool.acquire(path);
    if (index < 0) {
        return;
    }
    stFilePoolEntry const& entry = sm_pool.entry(index);
    // Borrowed, not owned: entry.buffer keeps the ownership.
    m_buffer = entry.buffer.get();
    m_size = entry.size;
    m_root = entry.root;
}

clModel::~clModel() {
    sm_pool.releaseBuffer(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    m_root = 0;
}

int clModel::load(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size) {
    return sm_pool.load(path, buffer, size) ? 1 : 0;
}

int clModel::load(char const* path) {
    return sm_pool.load(path) ? 1 : 0;
}

void clModel::free(char const* path) {
    sm_pool.free(path);
}

void clModel::initPool(int count) {
    sm_pool.reserve(count);
}

void clModel::dumpFile(char const* fileName) {
    sm_pool.dumpFile(fileName);
}
