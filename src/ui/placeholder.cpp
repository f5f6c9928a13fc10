// Keeps the widget library non-empty until its first widget lands; delete then.
namespace clavora { void ui_placeholder() {} }
