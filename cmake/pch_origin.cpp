// The translation unit that builds the shared precompiled header (cmake/Modules.cmake,
// hoopstack_precompile): it has no definitions of its own, so every target may reuse the header.
