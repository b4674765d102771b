# Writes the sample data folder's map file: one entry, the way the importer
# writes them, with no line break.
get_filename_component(map_dir "${MAP_FILE}" DIRECTORY)
file(MAKE_DIRECTORY "${map_dir}")
file(WRITE "${MAP_FILE}" "data\\english-german.glossary|")
