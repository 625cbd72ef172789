/*
 * Tests uploading a file in three steps: ask the API for an upload URL, PUT the bytes there, then
 * store the upload under a key. The fixture scripts a good answer for each step, and the tests
 * replace one at a time. Requests are recorded in the order they were sent, so positions 0, 1 and
 * 2 stand for these steps.
 */
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

// Has no query, although the URL handed out ends in `?sig=a%2Fb`: routes are matched by path.
const std::string putRoute = "PUT /b/k";
const std::string storeRoute = "POST /v1/uploads/upl_1/store";

class Uploads : public Cli {
protected:
  Uploads() {
    useKey();
    handOut("https://storage.quorvex.example/b/k?sig=a%2Fb", "https://quorvex.example/upl_1/");
    service.on(putRoute, ok(""));
    service.on(storeRoute, ok());
  }

  void handOut(const std::string& url, const std::string& reference) {
    service.on("POST /v1/upload-urls",
               ok(Json{{"upload_url", url}, {"reference", reference}}.dump()));
  }

  // The upper-case extension must still give the type text/markdown.
  Outcome upload(const std::string& options = "") {
    return json("uploads create " + options, {project.write("A.MD", "abc")});
  }
};

TEST_F(Uploads, PutTheFileWithoutACredentialAndStoreIt) {
  EXPECT_EQ(upload("--key k-1").resultLine(),
            R"({"type":"result","status":"success","code":"upload_stored","next_actions":[],)"
            R"("resource_id":"upl_1","credential":"api_key",)"
            R"("data":{"id":"upl_1","key":"k-1","url":"https://quorvex.example/upl_1/"}})");
  // The SHA-256 digest of the three bytes "abc".
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const auto requests = service.requests();
  EXPECT_EQ(requests.at(0).body,
            R"({"media_type":"text/markdown","sha256":")" + digest + R"(","size":3})");
  const Request& put = requests.at(1);
  // `%2F` must arrive as it was handed out, because decoding it would change the signature
  // parameter.
  EXPECT_EQ(put.line(), "PUT /b/k?sig=a%2Fb");
  EXPECT_EQ(put.body, "abc");
  EXPECT_EQ(put.header("Content-Type"), "text/markdown");
  EXPECT_EQ(put.header("x-amz-content-sha256"), digest);
  // True as soon as one of the headers is present, so this demands that none is.
  EXPECT_FALSE(put.header("X-API-Key") || put.header("Authorization") || put.header("X-Mode"));
  EXPECT_EQ(requests.at(2).body, R"({"key":"k-1"})");
}

TEST_F(Uploads, CheckTheFileBeforeAnyRequest) {
  const auto message = [&](const std::string& name, const std::string& content) {
    return json("uploads create", {project.write(name, content)}).message();
  };
  // Five bytes of signature and the filling make exactly 20 * 1024 * 1024 = 20971520 bytes, the
  // largest size accepted. One more byte is refused below.
  const std::string largest = "%PDF-" + std::string((20 << 20) - 5, 'x');
  // The dot is in the folder's name, so the file itself has no extension.
  EXPECT_THAT(message("v1.pdf/readme", "%PDF-"), StartsWith("The file must be a .pdf"));
  EXPECT_EQ(message("a.png", ""), "The file is empty.");
  EXPECT_THAT(message("a.pdf", " %PDF-"), HasSubstr("does not match"));
  // The explicit length keeps the zero byte, which a plain literal would lose.
  EXPECT_THAT(message("a.htm", std::string("a\0", 2)), HasSubstr("does not match"));
  EXPECT_THAT(message("a.pdf", largest + 'x'), HasSubstr("(20971520 bytes)"));
  EXPECT_EQ(upload("--key UPPER").code(), "invalid-options");
  EXPECT_THAT(service.requests(), IsEmpty());
  EXPECT_EQ(message("a.pdf", largest), "");
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of 20 MiB.
  EXPECT_TRUE(service.requests().at(1).body == largest);
}

TEST_F(Uploads, SayHowFarTheyGot) {
  service.inTurn(storeRoute, {problem(409, "key_taken"), dropped});
  EXPECT_EQ(upload("--key k").result()["problem"]["code"], "key_taken");
  EXPECT_EQ(upload("--key k").code(), "upload_store_unconfirmed");

  // An id of ".." would change the path of the store request, so that request is not sent. A 403
  // is a definite failure, but after a dropped connection the bytes may have arrived, so the
  // result is unconfirmed.
  service.inTurn(putRoute, {ok(R"({"id":".."})"), {.status = 403}, dropped});
  EXPECT_EQ(upload("--key k").code(), "upload_not_stored");
  EXPECT_EQ(service.requests().back().method, "PUT");
  EXPECT_EQ(upload().code(), "upload-failed");
  EXPECT_EQ(upload().code(), "upload_unconfirmed");

  handOut("https://user@storage.quorvex.example/", "r");
  EXPECT_EQ(upload().message(), "The API handed out an upload URL the CLI will not use.");
}

} // namespace
} // namespace quorvex::test
