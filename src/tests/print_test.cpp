// Printing from the desktop program: the page hands a finished PDF to the system's print dialog, and
// the job prints exactly that document. The dialog's "Print to File" printer stands in for a real one.
#include "platform/gtk/native.h"
#include "support/shell_harness.h"

#include <boost/json/serialize.hpp>
#include <cairo-pdf.h>
#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {
namespace json = boost::json;

// GTK's "Print to File" printer, by the name it has in this locale: the one virtual printer.
std::string filePrinter() {
  std::string name;
  gtk_enumerate_printers(
      [](GtkPrinter* printer, gpointer data) -> gboolean {
        if (!gtk_printer_is_virtual(printer)) return FALSE;
        *static_cast<std::string*>(data) = gtk_printer_get_name(printer);
        return TRUE;
      },
      &name, nullptr, TRUE);
  return name;
}

// A one-page PDF holding `text`, as the server's documents are made.
std::string pdfWith(const std::string& text) {
  std::string bytes;
  auto* surface = cairo_pdf_surface_create_for_stream(
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes, 595, 842);
  auto* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  cairo_move_to(cr, 72, 72);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

// The print dialog now open over the shell's window, or null.
GtkPrintUnixDialog* openPrintDialog() {
  GtkPrintUnixDialog* found = nullptr;
  auto* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels) && !found; ++i) {
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    if (GTK_IS_PRINT_UNIX_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window))) found = GTK_PRINT_UNIX_DIALOG(window);
    g_object_unref(window);
  }
  return found;
}

std::string selectedPrinter(GtkPrintUnixDialog* dialog) {
  auto* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
  return printer ? gtk_printer_get_name(printer) : "";
}

void answer(GtkPrintUnixDialog* dialog, int response) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_dialog_response(GTK_DIALOG(dialog), response);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// Starts printing `pdf` from the page; the call's promise is kept as `window.printing`.
void startPrint(ShellHarness& h, const std::string& pdf, const std::string& title) {
  h.js("window.printing = window.ferrovexShell.invoke('print_pdf', {data: '" + base64(pdf) + "', title: " +
       json::serialize(json::value(title)) + "}); window.printing.catch(() => {}); return null;");
}

TEST(Print, TheChosenPrinterGetsTheDocumentAsItIsAndTheNextDialogOffersItAgain) {
  ShellHarness h(Files{{"/index.html", "<!doctype html><title>t</title>"}});
  h.waitLoaded();
  TempDir out;
  const auto filePrinterName = filePrinter();
  ASSERT_FALSE(filePrinterName.empty());
  const auto document = pdfWith("Bon de travail n° 42 — Côté garage d'Élodie");

  startPrint(h, document, "work-order-42.pdf");
  GtkPrintUnixDialog* dialog = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (dialog = openPrintDialog()) != nullptr; }));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), h.gtkWindow());
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));

  // The user picks the file printer and a file to print into.
  auto* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, filePrinterName.c_str());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  platform::gtk::OwnedString uri(g_filename_to_uri((out / "printed.pdf").c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  gtk_print_unix_dialog_set_settings(dialog, settings);
  g_object_unref(settings);
  ASSERT_TRUE(pumpUntil([&] { return selectedPrinter(dialog) == filePrinterName; }));
  answer(dialog, GTK_RESPONSE_OK);

  EXPECT_EQ(h.js("return await window.printing"), json::value(true));
  ASSERT_TRUE(std::filesystem::exists(out / "printed.pdf"));
  EXPECT_EQ(readFile(out / "printed.pdf"), document);
  EXPECT_NE(run({"pdftotext", (out / "printed.pdf").string(), "-"}).find("Bon de travail n° 42 — Côté garage d'Élodie"),
            std::string::npos);
  EXPECT_EQ(openPrintDialog(), nullptr);

  // The next dialog offers the same printer and file: accepting it as it is prints there again (the
  // file is gone first, or the dialog would ask whether to replace it).
  std::filesystem::remove(out / "printed.pdf");
  const auto second = pdfWith("Bon de travail n° 43");
  startPrint(h, second, "work-order-43.pdf");
  ASSERT_TRUE(pumpUntil([&] { return (dialog = openPrintDialog()) != nullptr; }));
  ASSERT_TRUE(pumpUntil([&] { return selectedPrinter(dialog) == filePrinterName; }));
  answer(dialog, GTK_RESPONSE_OK);
  EXPECT_EQ(h.js("return await window.printing"), json::value(true));
  EXPECT_EQ(readFile(out / "printed.pdf"), second);

  // Closing the dialog prints nothing.
  std::filesystem::remove(out / "printed.pdf");
  startPrint(h, pdfWith("never printed"), "work-order-44.pdf");
  ASSERT_TRUE(pumpUntil([&] { return (dialog = openPrintDialog()) != nullptr; }));
  answer(dialog, GTK_RESPONSE_CANCEL);
  EXPECT_EQ(h.js("return await window.printing"), json::value(false));
  EXPECT_EQ(openPrintDialog(), nullptr);
  pumpFor(200ms);
  EXPECT_FALSE(std::filesystem::exists(out / "printed.pdf"));
}

TEST(Print, RefusesWhatIsNotAPdfWithoutOpeningTheDialog) {
  ShellHarness h(Files{{"/index.html", "<!doctype html><title>t</title>"}});
  h.waitLoaded();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{}", "print_pdf needs the document's data"},
      {"{data: 42}", "print_pdf needs the document's data"},
      {"{data: '%%% not base64'}", "the document's data is not base64"},
      {"{data: '" + base64("<html>not a pdf</html>") + "'}", "only PDF documents can be printed"},
  };
  for (const auto& [args, message] : cases) {
    const auto refusal = h.js("try { await window.ferrovexShell.invoke('print_pdf', " + args +
                              "); return ''; } catch (e) { return String(e.message ?? e); }");
    EXPECT_EQ(refusal, json::value(message)) << args;
  }
  pumpFor(200ms);
  EXPECT_EQ(openPrintDialog(), nullptr);
}

}  // namespace
}  // namespace fx::shell::test
