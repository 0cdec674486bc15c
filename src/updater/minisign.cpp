/*
 * Decodes minisign keys and signatures that arrive as base64 of whole text files, so there are two
 * layers: the file is decoded and cut into lines, then single lines are decoded again.
 * Verification checks shape, algorithm and key id first, then the signature over the message, and
 * last a second signature that binds the trusted comment to the first. A failed check throws
 * UpdateError.
 */
#include "updater/minisign.h"

#include "updater/update_error.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace fx::shell::updater {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::string> fromBase64(std::string_view text) {
  // Four characters carry at most three bytes, so this size is enough and len trims it. With no
  // end pointer passed, sodium fails on trailing characters it cannot decode instead of stopping
  // there.
  std::string out(text.size() * 3 / 4 + 3, '\0');
  std::size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \t\r\n", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

// The file's lines with only their line endings removed (a trusted comment may hold tabs).
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  // A final newline adds no empty last line, but blank lines in between are kept and count towards
  // the fixed indexes the callers use.
  for (std::size_t start = 0; start < text.size();) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    auto line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(line);
    start = end + 1;
  }
  return out;
}

std::string hex(const std::uint8_t* p, std::size_t n) {
  // minisign prints key ids as the little-endian number, upper case.
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  // Walks from the last byte, so the bytes 01 AB come out as AB01.
  for (std::size_t i = n; i-- > 0;) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

const auto* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

PublicKey PublicKey::fromBase64File(std::string_view base64) {
  const auto file = fromBase64(base64);
  if (!file) throw UpdateError("the update public key could not be decoded");
  const auto text = lines(*file);
  std::optional<std::string> raw;
  if (text.size() >= 2) raw = fromBase64(text[1]);
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of key, hence the offsets 2 and 10 below.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
    throw UpdateError("the update public key is not a minisign public key");
  PublicKey k;
  std::memcpy(k.keyId.data(), raw->data() + 2, 8);
  std::memcpy(k.key.data(), raw->data() + 10, 32);
  return k;
}

std::string verify(std::string_view message, std::string_view signatureBase64, const PublicKey& key) {
  if (sodium_init() < 0) throw UpdateError("the cryptography library could not start");
  const auto file = fromBase64(signatureBase64);
  if (!file) throw UpdateError("the signature could not be decoded from base64");
  const auto text = lines(*file);
  std::optional<std::string> sig, global;
  if (text.size() >= 4) {
    sig = fromBase64(text[1]);
    global = fromBase64(text[3]);
  }
  // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature. With fewer than four lines both
  // optionals stay empty, and the condition is settled before text[2] is read.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES ||
      !text[2].starts_with(kTrustedPrefix))
    throw UpdateError("the signature could not be decoded: it is not a minisign signature");

  const auto algorithm = std::string_view(*sig).substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") throw UpdateError("the signature uses an unknown algorithm");
  const auto* sigKeyId = bytes(*sig) + 2;
  if (!std::equal(key.keyId.begin(), key.keyId.end(), sigKeyId))
    throw UpdateError("the signature was made with another key (key id " + hex(sigKeyId, 8) + ", expected " +
                      hex(key.keyId.data(), 8) + ")");
  const auto* signature = bytes(*sig) + 10;

  int bad = 0;
  if (algorithm == "ED") {
    // The signature was made over the full 64-byte digest, so this size must stay: a shorter
    // BLAKE2b output is a different hash, not a prefix of this one.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes(message), message.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(signature, digest, sizeof digest, key.key.data());
  } else {
    bad = crypto_sign_verify_detached(signature, bytes(message), message.size(), key.key.data());
  }
  if (bad) throw UpdateError("the signature does not match the downloaded package");

  const auto comment = text[2].substr(kTrustedPrefix.size());
  // The second signature covers the 64 raw signature bytes followed by the comment without its
  // prefix, so a comment taken from another signature fails.
  std::string signedComment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  signedComment += comment;
  if (crypto_sign_verify_detached(bytes(*global), bytes(signedComment), signedComment.size(), key.key.data()))
    throw UpdateError("the trusted comment of the signature was altered");
  return comment;
}

}  // namespace fx::shell::updater
