# The layers' include folders, so that the target graph enforces the layering:
# a library sees the headers of its own layer and of the layers it links,
# and no others; the core, say, cannot include platform/linux.
#
# Every include names its folder from the repository's root
# ("platform/linux/terminal.h"), so each layer gets a folder of its own in the
# build tree, <build>/layers/NAME, holding links to its source folders, and
# an INTERFACE target minutemark_NAME_headers that puts that folder on the
# include path of whatever links it.
#
# minutemark_layer(NAME [FOLDERS folder...] [USES layer...])
#   FOLDERS  this layer's folders, each linked as it is
#   USES     layers whose headers this layer's headers include

function(minutemark_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;USES")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  foreach(folder IN LISTS arg_FOLDERS)
    _minutemark_layer_make_parent(${root}/${folder})
    if(IS_DIRECTORY ${root}/${folder} AND NOT IS_SYMLINK ${root}/${folder})
      # A folder of links to single headers, made by an earlier build.
      file(REMOVE_RECURSE ${root}/${folder})
    endif()
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  add_library(minutemark_${name}_headers INTERFACE)
  target_include_directories(minutemark_${name}_headers INTERFACE ${root})
  list(TRANSFORM arg_USES APPEND _headers)
  list(TRANSFORM arg_USES PREPEND minutemark_)
  target_link_libraries(minutemark_${name}_headers INTERFACE ${arg_USES})
endfunction()

# Makes the folders above `path` (in <build>/layers) as real folders,
# replacing any link there (a FOLDERS entry of an earlier configuration), so
# that nothing is ever written through a link into the source tree.
function(_minutemark_layer_make_parent path)
  set(layers ${PROJECT_BINARY_DIR}/layers)
  get_filename_component(parent ${path} DIRECTORY)
  file(RELATIVE_PATH below ${layers} ${parent})
  string(REPLACE "/" ";" steps "${below}")
  set(folder ${layers})
  file(MAKE_DIRECTORY ${folder})
  foreach(step IN LISTS steps)
    set(folder ${folder}/${step})
    if(IS_SYMLINK ${folder})
      file(REMOVE ${folder})
    endif()
    file(MAKE_DIRECTORY ${folder})
  endforeach()
endfunction()
