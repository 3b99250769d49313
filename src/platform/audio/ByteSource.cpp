/*
 * Gives decoders one read-and-seek view over either an open file or a block of memory. Both kinds
 * keep their own position and size, so the bounds checks are shared and only the actual transfer
 * differs. Reads move the position on by what was really delivered, and seeks leave it alone when
 * they fail.
 */
#include "platform/audio/ByteSource.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

std::unique_ptr<ByteSource> ByteSource::OpenFile(const std::string& path, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || fseeko(f, 0, SEEK_END) != 0) {
        if (f) std::fclose(f);
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::unique_ptr<ByteSource> s(new ByteSource);
    s->file_ = f;
    s->size_ = static_cast<std::int64_t>(ftello(f));
    std::rewind(f);
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    return s;
}

// Keeps only the view, so the caller's bytes must outlive the source.
std::unique_ptr<ByteSource> ByteSource::OfBytes(std::string_view bytes) {
    std::unique_ptr<ByteSource> s(new ByteSource);
    s->bytes_ = bytes;
    s->size_ = static_cast<std::int64_t>(bytes.size());
    return s;
}

ByteSource::~ByteSource() {
    if (file_) std::fclose(file_);
}

std::size_t ByteSource::Read(void* to, std::size_t n) {
    if (pos_ >= size_ || n == 0) return 0;
    std::size_t k = 0;
    if (file_) {
        k = std::fread(to, 1, n, file_);
    } else {
        k = std::min<std::size_t>(n, static_cast<std::size_t>(size_ - pos_));
        std::memcpy(to, bytes_.data() + pos_, k);
    }
    pos_ += static_cast<std::int64_t>(k);
    return k;
}

bool ByteSource::Seek(std::int64_t offset, int whence) {
    const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos_ : size_;
    const std::int64_t to = base + offset;
    // The end itself is a valid target; a read from there returns 0.
    if (to < 0 || to > size_) return false;
    if (file_ && fseeko(file_, static_cast<off_t>(to), SEEK_SET) != 0) return false;
    pos_ = to;
    return true;
}

std::string ByteSource::ReadAt(std::int64_t at, std::size_t n) {
    const std::int64_t was = pos_;
    std::string out;
    if (at >= 0 && at < size_ && Seek(at, SEEK_SET)) {
        out.resize(std::min<std::size_t>(n, static_cast<std::size_t>(size_ - at)));
        // Trims to what was really read. With 10 bytes, asking for 4 at offset 8 gives 2.
        out.resize(Read(out.data(), out.size()));
    }
    Seek(was, SEEK_SET);
    return out;
}
