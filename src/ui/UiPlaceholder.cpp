// The windows of the program are added beside this file, in the sub-folders of src/ui.
namespace qv_ui_detail { int Anchor = 0; }
