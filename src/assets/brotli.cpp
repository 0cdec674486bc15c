/*
 * Wraps brotli's one-shot calls: each sizes its output buffer up front and throws when the library
 * reports failure.
 */
#include "assets/brotli.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <stdexcept>

namespace fx::shell::assets {

std::string compress(std::string_view raw) {
  std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
  // Passed in as the buffer's capacity and overwritten with the bytes produced, which the resize
  // below relies on.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                             reinterpret_cast<const uint8_t*>(raw.data()), &size, reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::string decompress(std::string_view compressed, std::size_t rawSize) {
  std::string out(rawSize, '\0');
  std::size_t size = rawSize;
  // Longer data does not fit and fails to decode; shorter data decodes but is caught by the size
  // check, which would otherwise leave trailing zero bytes.
  if (BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const uint8_t*>(compressed.data()), &size,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != rawSize)
    throw std::runtime_error("an embedded file could not be decompressed");
  return out;
}

}  // namespace fx::shell::assets
