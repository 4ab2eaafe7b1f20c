/*
 * Both functions are friends of the records and hold their mutex while they touch the private
 * members.
 */
#include "input_records.h"

bool input_records_access::pending(const input_records& records, int kind) {
    // Other kinds would index outside the eleven flags.
    if (!input_records::valid_kind(kind))
        return false;
    std::lock_guard<std::mutex> lock(records.m_mutex);
    return records.m_pending[kind - input_records::first_kind];
}

void input_records_access::push_code(input_records& records, int code) {
    std::lock_guard<std::mutex> lock(records.m_mutex);
    records.m_keys.push_back(code);
    records.event_locked();
}
