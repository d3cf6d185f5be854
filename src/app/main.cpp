// quillon: the desktop window of the tool.

#include "app/quillon_app.h"
#include "platform/durable_file.h"

int main(int argc, char** argv) {
  // A save that reaches the file size limit must fail and be reported, not end the program half-way.
  quillon::IgnoreFileSizeLimitSignal();
  quillon::CQuillonApp app(argc, argv);
  return app.Run();
}
