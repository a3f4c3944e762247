# The libraries below the window, each with its gate (vorna_gate in VornaHelpers.cmake): they run
# without a display, on Qt Core; the cover decoder and what links it draw on Qt Gui, never on
# widgets. A new library below the window gets its line here; tests/gates proves that every gate
# fails on a widget call, and one without GUI on a drawing call.
vorna_gate(vorna_common_core)
vorna_gate(vorna_catalogue_engine)
vorna_gate(vorna_catalogue_skins_file)
vorna_gate(vorna_covers_core)
vorna_gate(vorna_covers_decoder GUI)
vorna_gate(vorna_exchange_core)
vorna_gate(vorna_exchange_collection_core GUI)
vorna_gate(vorna_listings_core)
