/*
 * Feeds input to one zlib stream that lives as long as the decoder, so a gzip member may be split
 * anywhere across calls to decode.
 */
#include "base/gzip.h"

#include <zlib.h>

#include <array>

namespace quorvex {

GzipDecoder::GzipDecoder() : stream_(std::make_unique<z_stream>()) {
  constexpr int gzipOnly = 16;
  if (inflateInit2(stream_.get(), MAX_WBITS + gzipOnly) != Z_OK)
    throw std::bad_alloc();
}

GzipDecoder::~GzipDecoder() {
  inflateEnd(stream_.get());
}

bool GzipDecoder::decode(std::string_view input,
                         const std::function<bool(std::string_view)>& take) {
  stream_->next_in = reinterpret_cast<const Bytef*>(input.data());
  stream_->avail_in = static_cast<uInt>(input.size());
  std::array<char, 16384> piece;
  while (true) {
    stream_->next_out = reinterpret_cast<Bytef*>(piece.data());
    stream_->avail_out = piece.size();
    const int status = inflate(stream_.get(), Z_NO_FLUSH);
    // Returning before complete_ is assigned keeps its last value: when the input stops exactly at
    // a member's end, the next round lands here and complete() stays true.
    if (status == Z_BUF_ERROR) // it has done all it can with this input
      return true;
    complete_ = status == Z_STREAM_END;
    if ((status != Z_OK && !complete_) || !take({piece.data(), piece.size() - stream_->avail_out}))
      return false;
    // The reset leaves the unread input in place, so decoding goes on right behind the finished
    // member.
    if (complete_) // another member may follow
      inflateReset(stream_.get());
  }
}

} // namespace quorvex
