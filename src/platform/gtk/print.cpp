// Printing a finished PDF: the system's print dialog over the window, then a print job whose source
// is the document itself, so what prints is exactly what the server made. The bytes go to the job
// through an anonymous in-memory file; nothing is written to disk.
#include "platform/gtk/native.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fx::shell::platform {
namespace {

// The document as an open descriptor the print job reads from; closed with this object.
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& bytes) : fd_(memfd_create("ferrovex-print", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error(std::string("the document could not be prepared: ") + std::strerror(errno));
    for (std::size_t written = 0; written < bytes.size();) {
      const auto n = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error(std::string("the document could not be prepared: ") + std::strerror(errno));
      written += static_cast<std::size_t>(n);
    }
    ::lseek(fd_, 0, SEEK_SET);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// One print from the dialog's opening to the job's end.
struct Printing {
  PrintRequest request;
  WebWindow::Native* native = nullptr;  // valid while the dialog lives (it goes with the window)
  std::unique_ptr<MemoryFile> source;
  gtk::Ref<GtkPrintJob> job;
};

void onJobEnded(GtkPrintJob*, gpointer data, const GError* error) {
  auto& p = *static_cast<Printing*>(data);
  if (error) p.request.failed(std::string("the document could not be printed: ") + error->message);
  else p.request.done(true);
}

void sendJob(std::unique_ptr<Printing> p, GtkPrinter* printer, GtkPrintSettings* settings, GtkPageSetup* setup) {
  p->job = gtk::Ref<GtkPrintJob>::adopt(gtk_print_job_new(p->request.title.c_str(), printer, settings, setup));
  p->source = std::make_unique<MemoryFile>(p->request.pdf);
  GError* raw = nullptr;
  const bool taken = gtk_print_job_set_source_fd(p->job.get(), p->source->fd(), &raw);
  const gtk::OwnedError error(raw);
  if (!taken) throw std::runtime_error(std::string("the document could not be printed: ") + (error ? error->message : "unknown error"));
  auto* job = p->job.get();
  gtk_print_job_send(job, onJobEnded, p.release(), [](gpointer data) { delete static_cast<Printing*>(data); });
}

void onResponse(GtkDialog* dialog, int response, gpointer data) {
  // The dialog owns its Printing until the answer; a job takes it over from here.
  auto* self = static_cast<Printing*>(data);
  if (!self->request.done) return;  // answered already
  auto p = std::make_unique<Printing>(std::move(*self));
  *self = Printing{};  // the dialog's copy is now empty: its destruction answers nothing
  auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
  auto* printer = gtk_print_unix_dialog_get_selected_printer(print);
  if (response != GTK_RESPONSE_OK || !printer) {
    gtk_window_destroy(GTK_WINDOW(dialog));
    p->request.done(false);
    return;
  }
  auto settings = gtk::Ref<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(print));
  auto setup = gtk::Ref<GtkPageSetup>::retain(gtk_print_unix_dialog_get_page_setup(print));
  auto printerRef = gtk::Ref<GtkPrinter>::retain(printer);
  p->native->printSettings = settings;
  p->native->pageSetup = setup;
  gtk_window_destroy(GTK_WINDOW(dialog));
  auto failed = p->request.failed;
  try {
    sendJob(std::move(p), printerRef.get(), settings.get(), setup.get());
  } catch (const std::exception& e) {
    failed(e.what());
  }
}

}  // namespace

void WebWindow::printPdf(PrintRequest request) {
  auto& n = *n_;
  if (n.closed) return request.failed("the window is closed");
  auto* dialog = gtk_print_unix_dialog_new(nullptr, n.window.get());
  auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
  // The document is made: the dialog offers only printers that take a PDF as it is, and leaves
  // copies, page ranges and paper handling to the printing system.
  gtk_print_unix_dialog_set_manual_capabilities(print, GTK_PRINT_CAPABILITY_GENERATE_PDF);
  gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
  if (n.printSettings) gtk_print_unix_dialog_set_settings(print, n.printSettings.get());
  if (n.pageSetup) gtk_print_unix_dialog_set_page_setup(print, n.pageSetup.get());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);

  auto* p = new Printing{std::move(request), &n, nullptr, {}};
  g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse), p,
                        [](gpointer data, GClosure*) { delete static_cast<Printing*>(data); }, GConnectFlags{});
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace fx::shell::platform
