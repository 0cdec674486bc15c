// Reading a VIN from pictures: barcodes of the kinds found on plates and stickers, and printed text,
// in pictures made here with zint and ImageMagick.
#include "customers/vin_scan.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fx::test {
namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a picture-making command whose output is OUT, and answers the picture's bytes.
std::string picture(const std::filesystem::path& dir, const std::string& name, const std::string& command) {
  const auto out = dir / name;
  std::string cmd = command;
  for (auto at = cmd.find("OUT"); at != std::string::npos; at = cmd.find("OUT", at + 1)) cmd.replace(at, 3, out.string());
  if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("could not make " + name + ": " + cmd);
  return readFile(out);
}

TEST(VinScanHttp, ReadsBarcodesAndPrintedText) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto dir = s.dataDir() / "pictures";
  std::filesystem::create_directories(dir);
  struct Case { std::string name, command, vin, confidence; };
  const Case cases[] = {
      {"code39.png", "zint -b 8 --height=50 --scale=2 -d 1HGCM82633A004352 -o OUT", "1HGCM82633A004352", "high"},
      // An imported vehicle's label: an "I" before the VIN, photographed sideways.
      {"code39-import.jpg", "zint -b 8 --height=50 --scale=2 -d I2T1BURHE2JC014572 -o OUT.png && convert OUT.png -rotate 90 "
                            "-bordercolor white -border 30 OUT", "2T1BURHE2JC014572", "high"},
      {"datamatrix.png", "zint -b 71 --scale=8 --whitesp=4 --vwhitesp=4 -d 5YJ3E1EA2KF317000 -o OUT", "5YJ3E1EA2KF317000", "high"},
      {"qr.png", "zint -b 58 --scale=8 --whitesp=4 --vwhitesp=4 -d WBA3A5C51CF256651 -o OUT", "WBA3A5C51CF256651", "high"},
      {"printed.jpg", "convert -size 1400x300 xc:'#f4f1e8' -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -pointsize 60 -fill '#222' "
                      "-annotate +60+170 'VIN 1FTFW1ET9DFC10312' -rotate 4 -attenuate 0.4 +noise Gaussian -blur 0x1 "
                      "-quality 80 OUT", "1FTFW1ET9DFC10312", "medium"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = picture(dir, c.name, c.command);
    const auto r = h.postFile("/vin/scan", "image", c.name, bytes, "image/jpeg", jo.auth());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json().at("data").at("vin").as_string(), c.vin);
    EXPECT_EQ(r.json().at("data").at("confidence").as_string(), c.confidence);
  }

  // A picture without a VIN answers no VIN; something that is not a picture is refused.
  // Text is drawn with a font file that install-deps installs: ImageMagick's default font is
  // whatever else happens to be on the machine.
  const auto plain = picture(dir, "plain.png", "convert -size 400x200 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -annotate +40+100 'Hello' OUT");
  auto r = h.postFile("/vin/scan", "image", "plain.png", plain, "image/png", jo.auth());
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.json().at("data").as_object().contains("vin"));
  r = h.postFile("/vin/scan", "image", "notes.png", "not a picture at all", "image/png", jo.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_IMAGE_INVALID");
  // A few hundred bytes declaring 20,000 x 20,000 pixels is refused before anything is decoded.
  const auto huge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x01\0\0\0\0", 29) +
                    std::string(4, '\0') + plain.substr(33);
  r = h.postFile("/vin/scan", "image", "huge.png", huge, "image/png", jo.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_IMAGE_TOO_LARGE");
  r = h.postFile("/vin/scan", "photo", "x.png", plain, "image/png", jo.auth());
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_IMAGE_REQUIRED");
  EXPECT_EQ(h.postFile("/vin/scan", "image", "x.png", plain, "image/png").status, 401);
}

TEST(VinScan, CandidatesInText) {
  using customers::vinInText;
  const auto known = [](const std::string& vin) { return vin.rfind("WBA", 0) == 0; };
  const std::tuple<const char*, bool, const char*, const char*> cases[] = {
      {"VIN: 1HGCM82633A004352", false, "1HGCM82633A004352", "medium"},
      {"1HGCM8Z633AOO4352", false, "", ""},                       // Z for 2: the check digit fails
      {"1HGCM82633AOO4352", false, "1HGCM82633A004352", "medium"},  // O read for 0
      {"2T1IBURHE2JC014572", false, "2T1BURHE2JC014572", "medium"},  // one stray character
      {"WBA3A5C51CF256651", false, "WBA3A5C51CF256651", "low"},     // no check digit, known maker
      {"ZZZ3A5C51CF256651", false, "", ""},                        // no check digit, unknown maker
      {"I1HGCM82633A004352", true, "1HGCM82633A004352", "high"},
  };
  for (const auto& [text, barcode, vin, confidence] : cases) {
    const auto found = vinInText(text, barcode, known);
    EXPECT_EQ(found ? found->vin : "", vin) << text;
    EXPECT_EQ(found ? found->confidence : "", confidence) << text;
  }
}

}  // namespace
}  // namespace fx::test
