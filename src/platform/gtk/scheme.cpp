// The shell's own scheme: secure and CORS-enabled, answered from the shell's files.
#include "platform/gtk/native.h"

#include <libsoup/soup.h>

namespace fx::shell::platform::gtk {
namespace {

// WebKit calls this for each request on the shell's scheme, with `data` being the Native that
// registerScheme passed. Only the path reaches `serve`, so a query string plays no part in
// choosing the answer.
void answer(WebKitURISchemeRequest* request, gpointer data) {
  auto& n = *static_cast<WebWindow::Native*>(data);
  auto served = n.options.serve(webkit_uri_scheme_request_get_path(request));

  // The body moves to the heap and the GBytes takes charge of it: its free function deletes the
  // string when the last reference goes. The stream can therefore still be read after this
  // function has returned.
  auto* text = new std::string(std::move(served.body));
  Owned<GBytes, g_bytes_unref> bytes(
      g_bytes_new_with_free_func(text->data(), text->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, text));
  auto stream = Ref<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = Ref<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), served.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), served.mime.c_str());
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps repeated names as separate headers, where replacing would leave only the last
  // one.
  for (const auto& [name, value] : served.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void registerScheme(WebWindow::Native& n) {
  // The context keeps a bare pointer to `n` with no destroy callback, so `n` must stay at the same
  // address for as long as requests can arrive.
  webkit_web_context_register_uri_scheme(n.context.get(), n.options.scheme.c_str(), answer, &n, nullptr);
  auto* security = webkit_web_context_get_security_manager(n.context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, n.options.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, n.options.scheme.c_str());
}

}  // namespace fx::shell::platform::gtk
