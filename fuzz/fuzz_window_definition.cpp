// The loader of stored window definitions (.ui files) on any text: it builds the window or
// fails with a core::Exception; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/FormLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::Application::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    {
        ui::Form form;
        try {
            ui::FormLoader::LoadText(form, xml, "fuzz.ui");
        } catch (const core::Exception&) {
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, 0);
    return 0;
}
