/*
 * Takes the steady clock at both ends of a scope and adds the difference to the monitor, so
 * several sections with the same entry sum up within a frame.
 */
#include "system/clPerformanceSection.h"

#include "system/clPerformanceMonitor.h"

clPerformanceSection::clPerformanceSection(int entry) : m_entry(entry), m_start(std::chrono::steady_clock::now()) {}

clPerformanceSection::~clPerformanceSection() {
    clPerformanceMonitor* const monitor = clPerformanceMonitor::getInstance();
    if (monitor == nullptr) return;
    std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - m_start;
    monitor->AddTime(m_entry, elapsed.count());
}
