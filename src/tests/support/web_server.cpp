/*
 * Creates a throwaway certificate authority with the openssl command and serves canned replies
 * through libsoup from a thread of its own. The WebServer constructor listens on a loopback port
 * picked by the system, then starts a thread running a private GLib main loop, and requests are
 * answered there. Tests set replies and read the recorded requests from their own thread, so both
 * collections sit behind one mutex in the shared state.
 */
#include "support/web_server.h"

#include <libsoup/soup.h>

#include <stdexcept>
#include <thread>

namespace fx::shell::test {

// The openssl runs build on one another: the authority's key and certificate, then the server's
// key and signing request, then the signing of that request into server.pem. The extensions in
// server.ext are applied at that last step, and the IP entry among them lets a client accept the
// address 127.0.0.1.
TestCa::TestCa() {
  const auto p = [this](const char* name) { return (dir / name).string(); };
  writeFile(dir / "server.ext",
            "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       p("ca.key"), "-out", p("ca.pem"), "-days", "2", "-subj", "/CN=Ferrovex test CA", "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       p("server.key"), "-out", p("server.csr"), "-subj", "/CN=127.0.0.1"});
  run({"openssl", "x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
       "-CAcreateserial", "-out", p("server.pem"), "-days", "2", "-extfile", p("server.ext")});
}

struct WebServer::State {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  SoupServer* server = nullptr;
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, Reply> replies;
  std::vector<Seen> seen;

  // The thread uses the server, the loop and the context, so it is stopped and joined before they
  // are released. If the WebServer constructor throws before starting it, the thread is not
  // joinable and only the releases run.
  ~State() {
    if (thread.joinable()) {
      g_main_context_invoke(
          context, [](gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; }, loop);
      thread.join();
    }
    if (server) g_object_unref(server);
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

namespace {

void answer(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
  auto& s = *static_cast<WebServer::State*>(data);
  const char* accept = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Accept");
  Reply reply{404, "not found", "text/plain"};
  {
    // The request is recorded even when its path has no reply and gets the 404. The reply is
    // copied under the lock, so set() may replace the stored one while this answer is being built.
    std::lock_guard lock(s.mutex);
    s.seen.push_back({path, accept ? accept : ""});
    if (const auto it = s.replies.find(path); it != s.replies.end()) reply = it->second;
  }
  soup_server_message_set_status(msg, reply.status, nullptr);
  // A 204 answer has no body. For the others libsoup must copy the bytes, because `reply` is gone
  // once this function returns.
  if (reply.status != 204)
    soup_server_message_set_response(msg, reply.contentType.c_str(), SOUP_MEMORY_COPY, reply.body.data(), reply.body.size());
}

}  // namespace

WebServer::WebServer(const TestCa* ca) : state_(std::make_unique<State>()) {
  GError* error = nullptr;
  GTlsCertificate* certificate = nullptr;
  if (ca && !(certificate = g_tls_certificate_new_from_files(ca->certFile().c_str(), ca->keyFile().c_str(), &error)))
    throw std::runtime_error(std::string("test certificate: ") + error->message);
  state_->server = soup_server_new("tls-certificate", certificate, nullptr);
  if (certificate) g_object_unref(certificate);
  soup_server_add_handler(state_->server, nullptr, answer, state_.get(), nullptr);

  // libsoup attaches its listening sockets to the context that is the thread's default at this
  // moment. Pushing the private one makes the loop started below handle the requests.
  g_main_context_push_thread_default(state_->context);
  // Port 0 lets the system choose a free port, so the real one is read back from the server's URIs
  // below.
  const bool listening = soup_server_listen_local(state_->server, 0, ca ? SOUP_SERVER_LISTEN_HTTPS : SoupServerListenOptions(0),
                                                  &error);
  g_main_context_pop_thread_default(state_->context);
  if (!listening) throw std::runtime_error(std::string("test server: ") + error->message);

  GSList* uris = soup_server_get_uris(state_->server);
  for (GSList* u = uris; u; u = u->next)
    if (std::string_view(g_uri_get_host(static_cast<GUri*>(u->data))) == "127.0.0.1")
      base_ = std::string(ca ? "https" : "http") + "://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(u->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (base_.empty()) throw std::runtime_error("test server: not listening on 127.0.0.1");
  state_->thread = std::thread([s = state_.get()] {
    g_main_context_push_thread_default(s->context);
    g_main_loop_run(s->loop);
    g_main_context_pop_thread_default(s->context);
  });
}

WebServer::~WebServer() = default;

void WebServer::set(const std::string& path, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies[path] = std::move(reply);
}

std::vector<Seen> WebServer::seen() const {
  std::lock_guard lock(state_->mutex);
  return state_->seen;
}

}  // namespace fx::shell::test
