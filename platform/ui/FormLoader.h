#pragma once
// Stored window definitions: a reader of Qt Designer .ui files (the subset this layer
// uses) that builds the layer's controls onto a form and binds their handlers by name.
// See README.md for the supported elements.
#include <functional>
#include <string>

class QObject;
class QWidget;
class QXmlStreamReader;

namespace ui {

class Form;

class FormLoader {
public:
    // Creates a component of a registered class ("SpeedButton", "ui::SpeedButton", ...).
    using Factory = std::function<QObject*(QWidget* parent)>;
    static void RegisterClass(const std::string& className, Factory f);
    static bool IsRegistered(const std::string& className);

    // A handler for a top-level element of the definition other than <widget> (for
    // instance <translator>); it reads the element to its end.
    using ElementHandler = std::function<void(Form& form, QXmlStreamReader& xml, const std::string& file)>;
    static void RegisterElement(const std::string& element, ElementHandler h);

    // Loads the definition at path (file or ":/resource") onto form.
    static void Load(Form& form, const std::string& path);
    // Loads from text (path is used in error messages and for relative picture files).
    static void LoadText(Form& form, const std::string& xml, const std::string& path);
};

}  // namespace ui
