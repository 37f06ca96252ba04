# The web build's programs. `countermarch` itself becomes a node program whose files are the machine's
# own (the headless tools and their traces, compared with the native build's).
target_link_options(countermarch PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
