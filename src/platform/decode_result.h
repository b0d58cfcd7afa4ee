#pragma once
// What a decode gives: its value, or the reason there is none. Every decoder and
// the caches above them hand failures on as a reason, so that a view can tell a
// damaged file from an unsupported one, a vanished one or one too large to show.

#include <optional>
#include <utility>

namespace glimra {

enum class DecodeFailure {
    unsupported,  // no format the program reads
    corrupt,      // truncated or damaged: the decoder gave up
    tooLarge,     // more pixels or bytes than a decode may hold
    unreadable,   // there, but cannot be opened or read (permissions, a FIFO, I/O)
    vanished,     // no longer on disk
    cancelled,    // given up by its caller before it finished
};

// The reason's name, for logs and test messages.
const char* decodeFailureName(DecodeFailure failure);

template <typename T>
class DecodeResult {
public:
    DecodeResult(T value) : m_value(std::move(value)) {}  // NOLINT: a value is a success
    DecodeResult(DecodeFailure failure) : m_failure(failure) {}  // NOLINT: so is a reason a failure

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    // The reason; only for a result that is not ok.
    DecodeFailure failure() const { return *m_failure; }
    // The reason, or none for a success.
    std::optional<DecodeFailure> failureIfAny() const { return m_failure; }

    // The value; a default-made one for a failure.
    const T& value() const& { return m_value; }
    T& value() & { return m_value; }
    T&& value() && { return std::move(m_value); }
    const T* operator->() const { return &m_value; }
    T* operator->() { return &m_value; }
    const T& operator*() const& { return m_value; }
    T& operator*() & { return m_value; }

private:
    T m_value{};
    std::optional<DecodeFailure> m_failure;
};

}  // namespace glimra
