// Stands in for a window library that has no sources yet.
namespace qv_ui_detail { int Anchor = 0; }
