#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The bytes of a song file for the decoders' read and seek callbacks: a file read piece by piece
// (the file is never held beside its samples), or bytes already in memory (downloads, fuzzing).
class ByteSource {
public:
    static std::unique_ptr<ByteSource> OpenFile(const std::string& path, std::string* error);
    static std::unique_ptr<ByteSource> OfBytes(std::string_view bytes);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    std::size_t Read(void* to, std::size_t n);
    // whence as for fseek; false when the target lies outside the bytes.
    bool Seek(std::int64_t offset, int whence);
    std::int64_t Tell() const { return pos_; }
    std::int64_t Size() const { return size_; }
    // Up to n bytes at an offset; the read position is left where it was.
    std::string ReadAt(std::int64_t at, std::size_t n);

private:
    ByteSource() = default;
    FILE* file_ = nullptr;
    std::string_view bytes_;
    std::int64_t size_ = 0;
    std::int64_t pos_ = 0;
};
